// The widgets' text style: labels in size 8, the text a widget shows or takes in size 9.
#pragma once

constexpr int LABEL_SIZE = 8;
constexpr int TEXT_SIZE = 9;

// Gives a widget with a text of its own (input, choice, browser, counter) the text style.
template <class Widget> void set_text_style(Widget *widget)
{
	widget->labelsize(LABEL_SIZE);
	widget->textsize(TEXT_SIZE);
}
