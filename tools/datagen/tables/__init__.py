"""Table modules of the data generator; each defines generate(out)."""
