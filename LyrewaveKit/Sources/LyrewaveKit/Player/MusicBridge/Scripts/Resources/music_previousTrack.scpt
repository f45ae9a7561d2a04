mpris Music previous-track
