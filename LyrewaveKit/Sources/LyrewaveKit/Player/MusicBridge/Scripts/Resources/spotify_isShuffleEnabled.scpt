mpris Spotify is-shuffle-enabled
