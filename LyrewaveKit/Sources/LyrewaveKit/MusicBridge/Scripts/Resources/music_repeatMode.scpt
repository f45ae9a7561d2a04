mpris Music repeat-mode
