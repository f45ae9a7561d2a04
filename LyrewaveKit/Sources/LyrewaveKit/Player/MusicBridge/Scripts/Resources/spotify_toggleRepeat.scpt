mpris Spotify toggle-repeat
