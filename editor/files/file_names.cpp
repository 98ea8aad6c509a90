#include "editor/files/file_names.h"
