// root screen lands here
