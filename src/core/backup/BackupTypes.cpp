#include "BackupTypes.h"

#include <zlib.h>

namespace tav {

QString BackupErrorText(int code)
{
    switch (code) {
    case beReadFile:
        return QStringLiteral("Impossivel ler ficheiro");
    case beRewriteFile:
        return QStringLiteral("Impossivel reescrever ficheiro");
    case beReadArchive:
        return QStringLiteral("Impossivel ler arquivo");
    case beWriteArchive:
        return QStringLiteral("Impossivel escrever arquivo");
    case beInvalidArchive:
        return QStringLiteral("Tipo de arquivo invalido");
    case beCompression:
        return QStringLiteral("Erro de compressão");
    case beTemporaryFile:
        return QStringLiteral("Impossivel criar ficheiro temporário");
    case beVolumeTooSmall:
        return QStringLiteral("Tamanho máximo de volume demasiado pequeno");
    case beTooManyVolumes:
        return QStringLiteral("Excedido o número máximo de volumes (999)");
    case beUnsafeName:
        return QStringLiteral("Nome de ficheiro inválido no arquivo");
    case beForeignVolume:
        return QStringLiteral("O volume pertence a outra cópia de segurança");
    default:
        return QString();
    }
}

int ZlibLevel(TCompressionLevel level)
{
    switch (level) {
    case clFastest:
        return Z_BEST_SPEED;
    case clNone:
        return Z_NO_COMPRESSION;
    case clDefault:
        return Z_DEFAULT_COMPRESSION;
    case clMax:
        return Z_BEST_COMPRESSION;
    }
    return Z_DEFAULT_COMPRESSION;
}

namespace archive {

QByteArray Signature() { return QByteArray("EC2\0", SignatureSize); }
QByteArray FileListName() { return QByteArrayLiteral("FILE:LIST"); }
QByteArray VolumeChangePrefix() { return QByteArrayLiteral("NEXT:DISK"); }

QByteArray VolumeChangeRecord(int volume)
{
    return VolumeChangePrefix() + QByteArray::number(volume).rightJustified(3, '0');
}

bool IsVolumeChange(const QByteArray &name) { return name.startsWith(VolumeChangePrefix()); }

int VolumeChangeNumber(const QByteArray &name)
{
    if (name.size() != VolumeChangeLength || !IsVolumeChange(name))
        return 0;
    int number = 0;
    for (int i = VolumeChangePrefix().size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

} // namespace archive
} // namespace tav
