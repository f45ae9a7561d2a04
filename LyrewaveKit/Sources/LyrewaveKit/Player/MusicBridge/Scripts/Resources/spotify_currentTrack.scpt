mpris Spotify current-track
