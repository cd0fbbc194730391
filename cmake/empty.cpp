// Placeholder so that a library without sources yet can be built.
