#pragma once
#include <gtkmm.h>

#include <string>

#include "platform/widgets/Picture.h"
#include "platform/widgets/TForm.h"

// The instruction pop-up: what the rider has to do next, with a picture.
class TFormHint : public platform::TForm {
public:
    explicit TFormHint(const std::string& appDir);
    platform::Picture Image1;
    Gtk::Label Label1;
    platform::ImageList ImageList1{120, 120};
};
