mpris Music is-current-track-loved
