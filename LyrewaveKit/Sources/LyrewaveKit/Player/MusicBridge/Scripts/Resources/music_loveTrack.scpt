mpris Music love-track
