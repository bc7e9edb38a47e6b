// theme lands here
