#include "driver/run_driver.h"

int main(int argc, char** argv) {
  return zeblo::run(argc, argv);
}
