mpris Spotify next-track
