mpris Spotify is-repeating
