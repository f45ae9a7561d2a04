mpris Music toggle-shuffle
