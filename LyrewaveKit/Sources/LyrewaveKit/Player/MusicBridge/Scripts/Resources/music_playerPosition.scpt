mpris Music player-position
