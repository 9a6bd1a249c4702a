/*
 * Installs the program's shared editor makers when the services are constructed.
 */
#include "QuorvelApp/shell/app/ApplicationServices.h"

#include "QuorvelApp/shell/app/ProgramEditorMakers.h"

ApplicationServices::ApplicationServices()
{
    setEditorMakers(ProgramEditorMakers::shared());
}
