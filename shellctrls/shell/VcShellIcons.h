#pragma once
// The icons of shell items: two process-wide image lists (16 and 32 pixels)
// that grow as items need icons, one image per kind of item (desktop, home,
// drive, removable drive, folder, open folder, and one per file type), taken
// from QFileIconProvider and the icon theme. The views draw from these lists
// by index and never own them.

#include "shellctrls/shell/VcItemIdList.h"

#include <QByteArray>
#include <QPixmap>

class TImageList;

enum class TVcSysImageSize { sisSmall, sisLarge };

// Flags of the image index calls.
constexpr quint32 iiLargeIcon = 0;
constexpr quint32 iiSmallIcon = 1;
constexpr quint32 iiOpenIcon = 2;

TImageList* GetSystemImageList(TVcSysImageSize size);
// The index of the item's icon in the list of the size the flags ask for
// (iiSmallIcon, else large), open when iiOpenIcon and the item is a folder.
// A nil list counts as the desktop.
int PidlImageIndex(const TItemIdList& list, quint32 flags);
int PathImageIndex(const QByteArray& path, quint32 flags);
// Throws EVcShellError for a number that names no special folder.
int SpecialFolderImageIndex(int folder, quint32 flags);

// The small pictures drawn over an item's icon: 0 a shared item, 1 a link.
QPixmap ShellOverlay(int overlay, TVcSysImageSize size);
