mpris Music toggle-dislike
