#include "garage/car_id.h"

namespace kb {

KB_REGISTER(CarID, KB_FIELD(carID))

} // namespace kb
