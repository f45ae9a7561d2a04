mpris Music player-state
