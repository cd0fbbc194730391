#pragma once
// What the definition-file fuzz targets share: the toolkit set up once, logs and traces
// muted, the input read as an XML document through the guarded loader the readers use.
#include "foundation/guarded_xml.h"
#include "foundation/trace.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstddef>
#include <cstdint>

inline bool loadDefinitionInput(const uint8_t* data, size_t size, wxXmlDocument& doc)
{
    static wxInitializer init;
    static wxLogNull noLog;
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    return loadGuardedXml(doc, data, size);
}
