mpris Music is-shuffle-enabled
