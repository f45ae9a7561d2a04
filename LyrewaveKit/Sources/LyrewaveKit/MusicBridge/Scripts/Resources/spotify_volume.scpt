mpris Spotify volume
