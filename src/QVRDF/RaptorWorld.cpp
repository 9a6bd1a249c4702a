/*
 * Makes a raptor world and sets the web flag before opening it, since opening acts on the flag;
 * failure frees it.
 */
#include "QVRDF/RaptorWorld.h"

#include <raptor2.h>

namespace RaptorWorld {

raptor_world* open()
{
    raptor_world* world = raptor_new_world();
    if (!world)
        return nullptr;
    if (raptor_world_set_flag(world, RAPTOR_WORLD_FLAG_WWW_SKIP_INIT_FINISH, 1) || raptor_world_open(world)) {
        raptor_free_world(world);
        return nullptr;
    }
    return world;
}

} // namespace RaptorWorld
