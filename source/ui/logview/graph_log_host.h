#pragma once
// What the graph container and its drawers ask of the pane that holds them: its view of time,
// its readouts, the order of graph lists the desktop keeps, and the channel commands that go
// beyond the widgets (log frequencies, properties).
#include <wx/font.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class eGraphPanelList;
class wxWindow;

class eGraphLogHost {
public:
    virtual ~eGraphLogHost() = default;

    virtual double getZoom() const = 0;
    virtual double getScrollPosition() const = 0;
    virtual void setZoom(double zoom) = 0;
    virtual void setScrollPosition(double position) = 0;
    virtual void zoomExtents() = 0;
    virtual void setReadouts(const wxString& first, const wxString& second) = 0;
    virtual int screenDpi() const = 0;
    virtual wxFont graphFont() const = 0;
    // Packet bytes of the live log (the memory overlay).
    virtual uint64_t livePacketBytes() const { return 0; }

    // The desktop's graph lists, in tab order; the host owns them until removed.
    virtual std::vector<eGraphPanelList*> graphLists() const = 0;
    virtual void addGraphList(eGraphPanelList* list, int position) = 0;  // -1: at the end
    virtual void removeGraphList(eGraphPanelList* list) = 0;             // ownership back to the caller
    virtual void moveGraphList(eGraphPanelList* list, int step) = 0;

    // A panel's channel commands.
    virtual void setLogFrequency(uint16_t code, int frequencyCode) = 0;
    virtual void showChannelProperties(uint16_t code) = 0;
    virtual uint16_t chooseChannel(wxWindow* parent, uint16_t current, const wxString& name) = 0;
};
