mpris Music play-pause
