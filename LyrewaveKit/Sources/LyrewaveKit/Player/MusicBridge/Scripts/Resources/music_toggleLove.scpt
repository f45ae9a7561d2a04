mpris Music toggle-love
