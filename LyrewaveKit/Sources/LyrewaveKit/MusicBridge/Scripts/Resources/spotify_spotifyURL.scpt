mpris Spotify spotify-url
