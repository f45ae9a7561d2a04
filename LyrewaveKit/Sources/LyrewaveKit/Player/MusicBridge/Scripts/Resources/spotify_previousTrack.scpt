mpris Spotify previous-track
