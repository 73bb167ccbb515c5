/*
 * Turns failures into Japanese phrases in two steps. text() maps errno values through one table;
 * ofFile() prefers that table and falls back on the QFileDevice error category when no errno was
 * left. Both work from the values handed to them and do not read errno themselves, so a caller has
 * to take errno right after the failing call, before another call changes it. Some phrase always
 * comes back, even for an unknown failure.
 */
#include <reslib/systemreason.h>

#include <QFileInfo>

#include <cerrno>

namespace systemreason {

QString text(int error)
{
    // Case labels need distinct values: on Linux EWOULDBLOCK equals EAGAIN, so giving it a case of
    // its own would not compile.
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセスが許可されていません");
    case ENOENT:
        return QStringLiteral("ファイルまたはフォルダーがありません");
    case ENOSPC:
        return QStringLiteral("ディスクに空きがありません");
    case EDQUOT:
        return QStringLiteral("ディスクの使用量の上限を超えています");
    case EROFS:
        return QStringLiteral("読み取り専用のファイルシステムです");
    case EFBIG:
        return QStringLiteral("ファイルが大きすぎます");
    case EISDIR:
        return QStringLiteral("フォルダーです");
    case ENOTDIR:
        return QStringLiteral("途中の名前がフォルダーではありません");
    case ENAMETOOLONG:
        return QStringLiteral("名前が長すぎます");
    case ELOOP:
        return QStringLiteral("シンボリック リンクが多すぎるか、輪になっています");
    case EIO:
        return QStringLiteral("入出力のエラーです");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("開いているファイルが多すぎます");
    case ENOMEM:
        return QStringLiteral("メモリーが足りません");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("使用中です");
    case EEXIST:
        return QStringLiteral("同じ名前のものがすでにあります");
    case EAGAIN:
        return QStringLiteral("一時的に使えません。もう一度お試しください");
    case EINTR:
        return QStringLiteral("途中で中断されました");
    case EINVAL:
        return QStringLiteral("この操作には使えない値です");
    case EXDEV:
        return QStringLiteral("別のファイルシステムへは移せません");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("装置がありません");
    case ENOTEMPTY:
        return QStringLiteral("フォルダーが空ではありません");
    case ESTALE:
        return QStringLiteral("ネットワーク上のファイルが見えなくなりました");
    default:
        return QStringLiteral("システムのエラーです（番号 %1）").arg(error);
    }
}

QString ofFile(const QFileDevice& file, int error)
{
    // Tried only when no errno was left, so a recorded reason is not replaced. Setting EISDIR then
    // picks the folder phrase from text() instead of a vaguer category below.
    if (error == 0 && !file.fileName().isEmpty() && QFileInfo(file.fileName()).isDir())
        error = EISDIR;
    if (error != 0)
        return text(error);
    switch (file.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("読み込みに失敗しました");
    case QFileDevice::WriteError:
        return QStringLiteral("書き込みに失敗しました");
    case QFileDevice::ResourceError:
        return QStringLiteral("システムの資源が足りません");
    case QFileDevice::OpenError:
        return QStringLiteral("開けません");
    case QFileDevice::AbortError:
        return QStringLiteral("中止されました");
    case QFileDevice::TimeOutError:
        return QStringLiteral("時間切れです");
    case QFileDevice::RemoveError:
        return QStringLiteral("削除できません");
    case QFileDevice::RenameError:
        return QStringLiteral("名前を変えられません");
    case QFileDevice::PositionError:
        return QStringLiteral("読み書きの位置を移せません");
    case QFileDevice::ResizeError:
        return QStringLiteral("大きさを変えられません");
    case QFileDevice::PermissionsError:
        return QStringLiteral("許可を変えられません");
    case QFileDevice::CopyError:
        return QStringLiteral("コピーできません");
    // These categories do not tell which step failed, so they share the closing phrase. As there
    // is no default label, a compiler that checks enum switches can point out an enumerator
    // missing here.
    case QFileDevice::NoError:
    case QFileDevice::FatalError:
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("原因のわからないエラーです");
}

} // namespace systemreason
