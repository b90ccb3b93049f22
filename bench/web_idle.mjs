// The page's CPU use while the program waits at its main loop, in headless chromium: the
// CPU time of the browser's processes over SECONDS (default 10) with the worked example on the
// screen, then at a prompt whose cursor blinks, beside the same browser on an empty page, and
// the page's own task time as the browser counts it (Performance.getMetrics). `make web-idle` runs it on the built site.
//
// node bench/web_idle.mjs SITE_DIR [SECONDS]
import fs from 'node:fs';
import { WORKED_EXAMPLE, launch, open, serve, typeKeys } from '../tests/platform/web/page_harness.mjs';

const [site, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 10);
const ticksPerSecond = 100;  // USER_HZ of /proc/PID/stat on Linux

// utime + stime of `root` and every process below it, in seconds.
function cpuSeconds(root) {
  const children = new Map();
  const times = new Map();
  for (const pid of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    let stat;
    try { stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8'); } catch { continue; }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    times.set(Number(pid), (Number(fields[11]) + Number(fields[12])) / ticksPerSecond);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(pid));
  }
  let total = 0;
  const todo = [root];
  while (todo.length) {
    const pid = todo.pop();
    total += times.get(pid) || 0;
    todo.push(...(children.get(pid) || []));
  }
  return total;
}

async function measure(page, pid) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async (name) =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const cpu0 = cpuSeconds(pid), task0 = await metric('TaskDuration');
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const cpu1 = cpuSeconds(pid), task1 = await metric('TaskDuration');
  return { processes: (cpu1 - cpu0) / seconds * 100, tasks: (task1 - task0) / seconds * 100 };
}

const server = await serve(site);
const { browser, close } = await launch();
try {
  const pid = browser.process().pid;
  const page = await browser.newPage();
  await open(page, `http://127.0.0.1:${server.address().port}/`);
  await typeKeys(page, WORKED_EXAMPLE);
  await new Promise((r) => setTimeout(r, 1000));
  const idle = await measure(page, pid);
  await typeKeys(page, 'I I');  // the start's R prompt, its cursor blinking
  await new Promise((r) => setTimeout(r, 1000));
  const prompt = await measure(page, pid);
  await page.close();
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await new Promise((r) => setTimeout(r, 2000));
  const empty = await measure(blank, pid);
  await blank.close();

  const f = (x) => x.toFixed(2);
  console.log(`over ${seconds} s, in % of one core:`);
  console.log(`  empty page:               browser processes ${f(empty.processes)}, page tasks ${f(empty.tasks)}`);
  console.log(`  KALVERO at its main loop: browser processes ${f(idle.processes)}, page tasks ${f(idle.tasks)}`);
  console.log(`  KALVERO at a prompt:      browser processes ${f(prompt.processes)}, page tasks ${f(prompt.tasks)}`);
} finally {
  await close();
  server.close();
}
