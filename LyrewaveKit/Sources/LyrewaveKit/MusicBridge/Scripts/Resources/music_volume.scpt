mpris Music volume
