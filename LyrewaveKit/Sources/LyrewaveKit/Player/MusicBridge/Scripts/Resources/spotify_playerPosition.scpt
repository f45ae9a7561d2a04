mpris Spotify player-position
