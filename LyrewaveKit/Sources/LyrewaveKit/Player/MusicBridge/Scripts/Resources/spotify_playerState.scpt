mpris Spotify player-state
