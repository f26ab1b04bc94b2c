#include "NifWarning.h"

#include "MessageService.h"
#include "text/Helpers.h"

namespace tav {

bool CheckNif(const QString &nif, bool warn)
{
    if (nif.isEmpty())
        return true;
    const bool valid = NifValid(nif);
    if (!valid && warn)
        Tell(QStringLiteral("\rNº de Contribuinte possivelmente inválido."), MessageKind::Warning);
    return valid;
}

} // namespace tav
