mpris Spotify artwork-url
