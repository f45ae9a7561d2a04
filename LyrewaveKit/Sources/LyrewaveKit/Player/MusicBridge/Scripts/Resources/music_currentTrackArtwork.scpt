mpris Music current-track-artwork
