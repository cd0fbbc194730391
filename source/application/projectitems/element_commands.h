#pragma once
// Where the element commands send (theTransport unless replaced).
class eTransport;

// Returns the transport it replaces.
eTransport* setElementCommandTransport(eTransport* transport);
