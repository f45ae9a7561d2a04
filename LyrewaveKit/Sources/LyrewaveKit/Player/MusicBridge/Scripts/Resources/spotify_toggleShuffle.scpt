mpris Spotify toggle-shuffle
