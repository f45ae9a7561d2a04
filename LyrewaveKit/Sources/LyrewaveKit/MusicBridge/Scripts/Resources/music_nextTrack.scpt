mpris Music next-track
