mpris Music current-track-rating
