#pragma once
// The first records' pictures of the staged opening, handed to the decoding
// worker before the opening starts: the worker decodes them while the window
// and its splash come up, and the opening finds them decoded (or waits for
// them, or decodes them itself, with the same result and the same errors).

#include <memory>

namespace korvane::catalogue {

class CatalogueDatasets;

class OpeningAhead {
public:
    // Reads with a closed twin of the catalogue's datasets, so the real ones
    // stay closed and no loader runs. Any failure ends the look-ahead quietly:
    // the opening meets it at its own step.
    OpeningAhead();
    ~OpeningAhead(); // the pictures are kept no longer for the opening's sake
    OpeningAhead(const OpeningAhead&) = delete;
    OpeningAhead& operator=(const OpeningAhead&) = delete;

private:
    std::unique_ptr<CatalogueDatasets> m_twin;
};

} // namespace korvane::catalogue
