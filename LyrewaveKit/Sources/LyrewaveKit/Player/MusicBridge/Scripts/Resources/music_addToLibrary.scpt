mpris Music add-to-library
