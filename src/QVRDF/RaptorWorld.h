#pragma once

// A raptor2 world for reading or writing RDF/XML in memory. raptor's world would set up its web layer
// (libcurl, and through it OpenSSL and the other TLS and SSH libraries, about 2 MB of pages touched) for
// fetching URIs; the model never fetches, so that set-up is skipped: the parser still refuses the network on
// its own (RAPTOR_OPTION_NO_NET, RDFXMLParser.cpp).

struct raptor_world_s;

namespace RaptorWorld {

// An opened world, or null when raptor could not start; the caller frees it with raptor_free_world.
raptor_world_s* open();

} // namespace RaptorWorld
