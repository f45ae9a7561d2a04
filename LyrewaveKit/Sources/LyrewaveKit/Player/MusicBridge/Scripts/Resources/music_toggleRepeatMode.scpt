mpris Music toggle-repeat-mode
