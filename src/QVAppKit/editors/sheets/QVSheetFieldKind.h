#pragma once

// What kind of field a sheet element is, as the page's Tab/Return and selection placards name it. The
// field editors (property rows, text areas, image wells) answer their own kind; everything else is
// "other".

enum class QVSheetFieldKind {
    Other,
    PropertyField, // a property row: Tab to the next field
    TitleTextArea, // the text area of the item's title: Return selects the field
    TextArea, // any other text area: Tab and Return insert themselves
    ImageWell,
};
