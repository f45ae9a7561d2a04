mpris Spotify play-pause
