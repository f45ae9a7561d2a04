mpris Music library-track-artwork
