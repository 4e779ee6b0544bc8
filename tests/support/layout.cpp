// Clicking the widgets of the layout.
#include "support/layout.h"

void click_box(const ProgramRun &run, const Box &box)
{
	click(run, box.x + box.w / 2, box.y + box.h / 2);
}

void pick_item(const ProgramRun &run, const Box &box, int index, int item_count)
{
	pick_choice_item(run, box.x, box.y, box.w, box.h, index, item_count);
}
