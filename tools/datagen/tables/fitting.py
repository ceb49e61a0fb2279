"""Least-squares fits of the made tables: the normal equations of a basis,
solved by Gaussian elimination with partial pivoting."""


def solve(a, b):
    """Solves a c = b for c; a (n x n) and b (n) are overwritten."""
    n = len(b)
    for col in range(n):
        piv = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[piv] = a[piv], a[col]
        b[col], b[piv] = b[piv], b[col]
        for r in range(col + 1, n):
            f = a[r][col] / a[col][col]
            for c in range(col, n):
                a[r][c] -= f * a[col][c]
            b[r] -= f * b[col]
    c = [0.0] * n
    for r in range(n - 1, -1, -1):
        c[r] = (b[r] - sum(a[r][k] * c[k] for k in range(r + 1, n))) / a[r][r]
    return c
