"""The simulated charging station: frames, time stamps, history and answers."""
