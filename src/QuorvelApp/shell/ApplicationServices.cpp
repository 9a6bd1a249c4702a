/*
 * Installs the program's shared editor makers when the services are constructed.
 */
#include "QuorvelApp/shell/ApplicationServices.h"

#include "QuorvelApp/shell/ProgramEditorMakers.h"

ApplicationServices::ApplicationServices()
{
    setEditorMakers(ProgramEditorMakers::shared());
}
