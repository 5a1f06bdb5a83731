#pragma once
// The pictures a report shows are files of the data folder. A picture the user
// picks elsewhere is copied in, so the report keeps working when the original
// moves and a report file never names a place outside the folder. No widgets.
#include <QString>

#include "platform/result.h"

namespace tawlex::designer {

// The name a report file gives a picture the user picked: its path inside the
// data folder when it lies there already, else the name of its copy in the data
// folder (a file of the same name and other content is kept, the copy takes a
// free name). A picture that does not read through, or a copy that fails, is a
// message saying why and that the report keeps `kept`, the picture the element
// shows; nothing is copied then.
Result<QString> picture_name_for(const QString& chosen, const QString& kept);

// The file filter of the dialog that picks a picture.
QString picture_filter();

}  // namespace tawlex::designer
