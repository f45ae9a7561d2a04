mpris Music current-track
